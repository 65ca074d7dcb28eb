#include "platform/mci/output.h"

#include <SDL2/SDL.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/mci/audiolibraries.h"
#include "platform/mci/mci.h"

namespace velok::mci {

namespace {

// How far the render thread keeps ahead of what has been heard: the play chain ends a file and
// opens and starts the next in three 100 ms timer steps plus the opens, all within this, so the
// next file's first frame is queued before the last one's runs out.
constexpr std::size_t kLeadMs = 1000;
// The frames a render step takes from a source, at the output's rate.
constexpr std::size_t kChunk = 1024;
// How far the lead falls before the render thread is woken to top it up.
constexpr std::size_t kRefillFrames = 4 * kChunk;
// A ring-out ends with the first whole block below -60 dBFS (32767 / 1000), or after this long.
constexpr int kRingOutFloor = 32;
constexpr std::uint64_t kRingOutSeconds = 3;
// The queue holds the lead, a whole ring-out rendered at once and a converter's slack.
constexpr std::size_t kQueueSeconds = 1 + kRingOutSeconds + 1;
// A sound server holds a buffer or two beyond the one being filled: the output closes once this
// many buffers of silence have followed the last sound, so that the last sound has been heard.
constexpr std::size_t kDrainBuffers = 3;
// Quiet waits at most this long for the fade and the queue.
constexpr auto kCloseLimit = std::chrono::seconds(1);
// A wait gives up when the output takes no frame for this long (a device that vanished).
constexpr auto kStallLimit = std::chrono::seconds(3);
// The callback waits at most this long for frames the render thread is about to queue: as long
// as rendering in the callback itself could take, so that an output faster than real time (a
// file) or a slow machine hears the whole stream, and a stalled render never holds SDL for good.
constexpr auto kUnderrunWait = std::chrono::seconds(1);
// Silencing a synthesizer renders its echo away in steps of this many frames.
constexpr std::size_t kSettleStep = 44100;

// The gain at a fraction t of a fade out: a raised cosine, which leaves no corner at either end.
float FadeGain(float t) {
  return 0.5f * (1.0f + std::cos(3.14159265f * t));
}

void ApplyGain(std::int16_t* frame, std::size_t channels, float gain) {
  for (std::size_t c = 0; c < channels; ++c)
    frame[c] = static_cast<std::int16_t>(std::lrintf(static_cast<float>(frame[c]) * gain));
}

std::atomic<float> outputVolume{1.0f};

// About 10 ms a callback, a power of two as SDL likes it: a seek is heard after the 10 ms fade,
// the synthesizer's settle and chase, and at most one such buffer, within 30 ms.
Uint16 BufferFrames(int rate) {
  Uint16 frames = 128;
  while (frames < 4096 && frames < rate / 100) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

int PeakOf(const std::int16_t* samples, std::size_t count) {
  int peak = 0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

}  // namespace

void SetOutputVolume(double volume) {
  if (std::isnan(volume)) return;
  outputVolume = static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

double OutputVolume() {
  return outputVolume.load();
}

Stream::Stream(std::unique_ptr<Source> owned)
    : source(std::move(owned)),
      rate(source->Rate()),
      channels(source->Channels()),
      totalFrames(source->TotalFrames()),
      lengthMs(source->LengthMs()),
      markedLoop(source->Loop()),
      end(totalFrames) {}

Output& Output::Get() {
  static auto* output = new Output;
  return *output;
}

Output::Output() : renderer_([this] { RenderLoop(); }) {}

void Output::Add(const std::shared_ptr<Stream>& stream) {
  std::lock_guard lock(mutex_);
  streams_.push_back(stream);
}

bool Output::ConvertFor(Stream& stream) {
  if (stream.rate == rate_ && stream.channels == channels_) {
    if (stream.converter) SDL_FreeAudioStream(stream.converter);
    stream.converter = nullptr;
    return true;
  }
  if (stream.converter && stream.converterRate == rate_ && stream.converterChannels == channels_)
    return true;
  if (stream.converter) SDL_FreeAudioStream(stream.converter);
  stream.converter =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(stream.channels), stream.rate,
                         AUDIO_S16SYS, static_cast<Uint8>(channels_), rate_);
  stream.converterRate = rate_;
  stream.converterChannels = channels_;
  return stream.converter != nullptr;
}

unsigned Output::Start(const std::shared_ptr<Stream>& stream) {
  bool opening = false;
  {
    std::lock_guard device(deviceMutex_);
    std::unique_lock lock(mutex_);
    if (stream->mode == Mode::Playing) return mciOk;  // it plays on to the new end
    if (!open_) {
      lock.unlock();
      // The subsystem is held while the output is open, so the driver is chosen afresh each time.
      if (!LoadAudioLibrary(AudioLibrary::kSdl) || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return mciErrHardware;
      lock.lock();
      open_ = true;
      opening = true;
      rate_ = stream->rate;
      channels_ = stream->channels;
      bufferFrames_ = BufferFrames(rate_);
      leadFrames_ = static_cast<std::size_t>(rate_) * kLeadMs / 1000;
      fadeFrames_ = static_cast<std::size_t>(std::max(1, rate_ / 100));
      ringFrames_ = static_cast<std::size_t>(rate_) * kQueueSeconds + 4 * kChunk;
      ring_.assign(ringFrames_ * static_cast<std::size_t>(channels_), 0);
      silentFrames_ = 0;
    }
    if (!ConvertFor(*stream)) return mciErrHardware;
    stream->mode = Mode::Playing;
    stream->finished = false;
    stream->ringing = false;
    stream->attached = true;
    playQueue_.push_back(stream);
    work_.notify_all();
  }
  return opening ? OpenDevice(stream) : mciOk;
}

unsigned Output::OpenDevice(const std::shared_ptr<Stream>& stream) {
  {
    // The device starts with the file's first frames, not with buffers of silence.
    std::unique_lock lock(mutex_);
    queued_.wait_for(lock, kCloseLimit, [&] {
      return written_ - read_ >= bufferFrames_ || stream->finished || stream->mode != Mode::Playing;
    });
  }
  std::lock_guard device(deviceMutex_);
  SDL_AudioSpec want{};
  {
    std::lock_guard lock(mutex_);
    want.freq = rate_;
    want.channels = static_cast<Uint8>(channels_);
    want.samples = static_cast<Uint16>(bufferFrames_);
  }
  want.format = AUDIO_S16SYS;
  want.callback = &Output::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to the hardware, so the file's own samples reach it.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (id != 0) {
    {
      std::lock_guard lock(mutex_);
      device_ = id;
    }
    // Not under the lock: SDL holds its own around the callback, which takes ours.
    SDL_PauseAudioDevice(id, 0);
    return mciOk;
  }
  std::lock_guard lock(mutex_);
  // No sound: the stream stays where it was, and the output is closed again.
  if (stream->mode == Mode::Playing) Halt(*stream, Mode::Stopped);
  stream->riseAfterPlace = false;
  stream->attached = false;
  open_ = false;
  read_ = written_;
  chunks_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  changed_.notify_all();
  return mciErrHardware;
}

void Output::Halt(Stream& stream, Mode mode) {
  const bool sounding = stream.mode == Mode::Playing && stream.lastQueued > read_;
  stream.mode = mode;
  ++stream.generation;
  playQueue_.erase(std::remove_if(playQueue_.begin(), playQueue_.end(),
                                  [&](const auto& s) { return s.get() == &stream; }),
                   playQueue_.end());
  if (sounding) FadeHead();
  stream.riseAfterPlace = sounding;
  if (stream.converter) SDL_AudioStreamClear(stream.converter);
  stream.ringing = false;
  stream.placePending = true;
  work_.notify_all();
}

void Output::FadeHead() {
  const auto channels = static_cast<std::size_t>(channels_);
  const std::uint64_t fade = std::min<std::uint64_t>(fadeFrames_, written_ - read_);
  for (std::uint64_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i + 1) / static_cast<float>(fade);
    ApplyGain(&ring_[((read_ + i) % ringFrames_) * channels], channels, FadeGain(t));
  }
  written_ = read_ + fade;
  while (!chunks_.empty() && chunks_.back().outBegin >= written_) chunks_.pop_back();
  if (!chunks_.empty()) chunks_.back().outEnd = std::min(chunks_.back().outEnd, written_);
  for (const auto& s : streams_) {
    if (s->lastQueued <= written_) continue;
    s->lastQueued = written_;
    if (s->mode == Mode::Playing) {
      // It goes on from what was heard, rising as this fell.
      ++s->generation;
      s->placePending = true;
      s->riseAfterPlace = true;
      s->finished = false;
      s->ringing = false;
      if (s->converter) SDL_AudioStreamClear(s->converter);
      if (std::find(playQueue_.begin(), playQueue_.end(), s) == playQueue_.end())
        playQueue_.push_front(s);
    }
  }
}

void Output::Remove(const std::shared_ptr<Stream>& stream) {
  {
    std::unique_lock lock(mutex_);
    // What a device had not finished is cut, now or by the halt before.
    const bool cut = !stream->finished && stream->lastQueued > read_;
    const bool heard = stream->lastQueued > 0 && stream->lastQueued <= read_;
    if (stream->mode == Mode::Playing) Halt(*stream, Mode::Stopped);
    ++stream->generation;
    stream->attached = false;
    stream->placePending = false;
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
    if (stream->converter) SDL_FreeAudioStream(stream->converter);
    stream->converter = nullptr;
    work_.notify_all();
    // As a device with an output of its own did, a close returns once the cut's fade has been
    // taken; when no other device is open, once the output has played out and closed (a close
    // before the exit, or before the output is to go elsewhere). A device that finished and is
    // still heard plays on behind the close: the next device follows it.
    const bool alone =
        std::none_of(streams_.begin(), streams_.end(), [](const auto& s) { return s->attached; });
    if (cut || (heard && alone)) {
      const std::uint64_t fadeEnd = written_;
      changed_.wait_for(lock, kCloseLimit, [&] { return !open_ || (!alone && read_ >= fadeEnd); });
    }
  }
  // The source goes now (a synthesizer is free for the next device); its frames play on.
  std::lock_guard source(stream->sourceMutex);
  stream->source.reset();
}

unsigned Output::WaitHeard(std::unique_lock<std::mutex>& lock, Stream& stream) {
  auto lastMove = std::chrono::steady_clock::now();
  std::uint64_t lastRead = read_;
  while (stream.mode == Mode::Playing || (stream.finished && read_ < stream.lastQueued)) {
    changed_.wait_for(lock, std::chrono::milliseconds(100));
    const auto now = std::chrono::steady_clock::now();
    if (read_ != lastRead) {
      lastRead = read_;
      lastMove = now;
    } else if (now - lastMove > kStallLimit) {
      if (stream.mode == Mode::Playing) Halt(stream, Mode::Stopped);
      return mciErrHardware;
    }
  }
  return mciOk;
}

void Output::Quiet() {
  {
    std::unique_lock lock(mutex_);
    if (open_) {
      FadeHead();
      changed_.wait_for(lock, kCloseLimit, [&] { return !open_; });
    }
  }
  // A device that took no frames meanwhile is closed all the same.
  CloseDevice(false);
}

bool Output::Idle() const {
  return std::none_of(streams_.begin(), streams_.end(),
                      [](const auto& s) { return s->attached; }) &&
         written_ == read_ && silentFrames_ >= kDrainBuffers * bufferFrames_;
}

void Output::CloseDevice(bool onlyWhenIdle) {
  std::lock_guard device(deviceMutex_);
  SDL_AudioDeviceID id = 0;
  {
    std::lock_guard lock(mutex_);
    if (!open_ || (onlyWhenIdle && !Idle())) return;
    id = device_;
  }
  if (id) SDL_CloseAudioDevice(id);  // joins the audio thread
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::lock_guard lock(mutex_);
  device_ = 0;
  open_ = false;
  read_ = written_;
  chunks_.clear();
  changed_.notify_all();
}

void Output::Callback(void* self, Uint8* bytes, int len) {
#if defined(__SSE__)
  // Reverb tails decay into denormal floats, which cost many times a normal one: flush them.
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
  auto* output = static_cast<Output*>(self);
  std::unique_lock lock(output->mutex_);
  const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(output->channels_);
  output->Fill(lock, reinterpret_cast<std::int16_t*>(bytes),
               static_cast<std::size_t>(len) / frameBytes);
}

void Output::Fill(std::unique_lock<std::mutex>& lock, std::int16_t* out, std::size_t frames) {
  const auto channels = static_cast<std::size_t>(channels_);
  // Frames on their way are waited for a while (an output that takes them faster than real time,
  // a settle after a seek): a stream that plays is heard whole.
  queued_.wait_for(lock, kUnderrunWait,
                   [&] { return written_ - read_ >= frames || playQueue_.empty() || !open_; });
  const std::size_t taken =
      static_cast<std::size_t>(std::min<std::uint64_t>(frames, written_ - read_));
  for (std::size_t i = 0; i < taken; ++i) {
    const std::int16_t* from = &ring_[((read_ + i) % ringFrames_) * channels];
    std::copy(from, from + channels, out + i * channels);
  }
  std::fill(out + taken * channels, out + frames * channels, std::int16_t{0});
  silentFrames_ = taken < frames ? silentFrames_ + (frames - taken) : 0;
  HeardUpTo(read_ + taken);
  if (const float volume = outputVolume.load(); volume != 1.0f) {
    for (std::size_t i = 0; i < taken; ++i) ApplyGain(out + i * channels, channels, volume);
  }
  changed_.notify_all();
  // The render thread tops the lead up a few chunks at a time, not at every buffer: a MIDI file
  // playing wakes it a dozen times a second instead of ninety.
  const std::size_t refill = std::min(kRefillFrames, leadFrames_ / 2);
  if (written_ - read_ + refill <= leadFrames_ || taken < frames) work_.notify_all();
}

void Output::HeardUpTo(std::uint64_t frame) {
  read_ = frame;
  while (!chunks_.empty()) {
    const Chunk& c = chunks_.front();
    if (c.outBegin >= read_) break;
    const bool whole = c.outEnd <= read_;
    if (c.generation == c.stream->generation) {
      c.stream->position = whole
                               ? c.sourceEnd
                               : c.sourceBegin + (c.sourceEnd - c.sourceBegin) *
                                                     (read_ - c.outBegin) / (c.outEnd - c.outBegin);
    }
    if (!whole) break;
    chunks_.pop_front();
  }
}

void Output::RenderLoop() {
#if defined(__SSE__)
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    if (PlaceStep(lock) || RenderStep(lock)) continue;
    if (open_ && Idle()) {
      lock.unlock();
      CloseDevice(true);
      lock.lock();
      continue;
    }
    work_.wait_for(lock, std::chrono::milliseconds(100));
  }
}

bool Output::PlaceStep(std::unique_lock<std::mutex>& lock) {
  auto it =
      std::find_if(streams_.begin(), streams_.end(), [](const auto& s) { return s->placePending; });
  if (it == streams_.end()) return false;
  std::shared_ptr<Stream> stream = *it;
  const std::uint64_t generation = stream->generation;
  const std::uint64_t target = stream->position;
  lock.unlock();
  {
    std::lock_guard source(stream->sourceMutex);
    if (stream->source) {
      // What the source rendered ahead still sounds in it: silenced unheard, then moved.
      while (!stream->source->Settle(kSettleStep)) {
      }
      stream->source->Seek(target);
    }
  }
  lock.lock();
  if (stream->generation == generation && stream->position == target) {
    stream->placePending = false;
    stream->cursor = target;
    // From the start a file plays whole; elsewhere, after a cut, it rises as the cut fell.
    stream->fadeInLeft = target == 0 || !stream->riseAfterPlace
                             ? 0
                             : static_cast<std::size_t>(std::max(1, stream->rate / 100));
  }
  return true;
}

bool Output::RenderStep(std::unique_lock<std::mutex>& lock) {
  if (!open_ || playQueue_.empty()) return false;
  std::shared_ptr<Stream> stream = playQueue_.front();
  if (stream->placePending) return false;
  // The ring-out is rendered at once, past the lead: the device finishes with its end.
  if (!stream->ringing && written_ - read_ >= leadFrames_) return false;
  const std::uint64_t generation = stream->generation;
  const auto channels = static_cast<std::size_t>(stream->channels);
  const std::size_t want = std::max<std::size_t>(
      64, kChunk * static_cast<std::size_t>(stream->rate) / static_cast<std::size_t>(rate_));
  std::vector<std::int16_t> block(want * channels);
  std::uint64_t cursor = stream->cursor;
  const std::uint64_t stopAt = stream->repeat ? stream->loop.end : stream->end;
  const bool ringing = stream->ringing;
  std::size_t fadeIn = stream->fadeInLeft;
  const std::uint64_t rate = static_cast<std::uint64_t>(stream->rate);
  const bool repeat = stream->repeat;
  const Source::LoopPoints loop = stream->loop;
  lock.unlock();
  std::size_t count = 0;
  bool atStop = false;
  int peak = 0;
  {
    std::lock_guard source(stream->sourceMutex);
    if (stream->source) {
      if (ringing) {
        stream->source->RenderIdle(block.data(), want);
        count = want;
        peak = PeakOf(block.data(), block.size());
      } else {
        if (cursor >= stopAt && repeat) {
          stream->source->Rewind(loop.start);
          cursor = loop.start;
        }
        count = static_cast<std::size_t>(
            std::min<std::uint64_t>(want, stopAt - std::min(cursor, stopAt)));
        stream->source->Render(block.data(), count);
        for (std::size_t i = 0; i < count && fadeIn > 0; ++i, --fadeIn) {
          const float t =
              static_cast<float>(fadeIn) / static_cast<float>(std::max(1, stream->rate / 100));
          ApplyGain(&block[i * channels], channels, FadeGain(t));
        }
        atStop = cursor + count >= stopAt;
        // The end: held notes are released and ring on; a repeat goes back at the loop end.
        if (atStop && repeat) {
          stream->source->Rewind(loop.start);
        } else if (atStop) {
          stream->source->Halt();
        }
      }
    }
  }
  lock.lock();
  if (stream->generation != generation) return true;  // halted meanwhile: the source is moved anew
  if (ringing) {
    // The block that falls below the floor is heard too; digital silence adds nothing.
    stream->rungFrames += count;
    if (peak == 0) count = 0;
    if (peak <= kRingOutFloor || stream->rungFrames >= kRingOutSeconds * rate) {
      stream->ringing = false;
      stream->finished = true;
    }
    Queue(stream, block.data(), count, stream->end, stream->end);
  } else {
    Queue(stream, block.data(), count, cursor, cursor + count);
    stream->fadeInLeft = fadeIn;
    stream->cursor = atStop && repeat ? loop.start : cursor + count;
    if (atStop && !repeat) {
      stream->ringing = true;
      stream->rungFrames = 0;
    }
  }
  std::function<void()> hook;
  if (stream->finished) {
    stream->mode = Mode::Stopped;
    playQueue_.pop_front();
    hook = stream->finishedHook;
  }
  lock.unlock();
  if (hook) hook();
  lock.lock();
  return true;
}

void Output::Queue(const std::shared_ptr<Stream>& owner, const std::int16_t* frames,
                   std::size_t count, std::uint64_t sourceBegin, std::uint64_t sourceEnd) {
  Stream& stream = *owner;
  const auto channels = static_cast<std::size_t>(channels_);
  auto append = [&](const std::int16_t* from, std::size_t n) {
    n = std::min<std::size_t>(n, ringFrames_ - static_cast<std::size_t>(written_ - read_));
    if (n == 0) return;
    chunks_.push_back({owner, stream.generation, written_, written_ + n, sourceBegin, sourceEnd});
    sourceBegin = sourceEnd;
    for (std::size_t i = 0; i < n; ++i)
      std::copy(from + i * channels, from + (i + 1) * channels,
                &ring_[((written_ + i) % ringFrames_) * channels]);
    written_ += n;
    stream.lastQueued = written_;
    queued_.notify_all();
  };
  if (!stream.converter) {
    append(frames, count);
  } else {
    const int bytes =
        static_cast<int>(count * static_cast<std::size_t>(stream.channels) * sizeof(std::int16_t));
    if (bytes > 0) SDL_AudioStreamPut(stream.converter, frames, bytes);
    if (stream.finished) SDL_AudioStreamFlush(stream.converter);
    std::vector<std::int16_t> converted(
        static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.converter)) /
        sizeof(std::int16_t));
    const int got = SDL_AudioStreamGet(stream.converter, converted.data(),
                                       static_cast<int>(converted.size() * sizeof(std::int16_t)));
    if (got > 0)
      append(converted.data(), static_cast<std::size_t>(got) / sizeof(std::int16_t) / channels);
  }
  work_.notify_all();
}

}  // namespace velok::mci
