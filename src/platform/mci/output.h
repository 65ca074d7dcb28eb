#pragma once
// The sound card: one SDL2 audio output for the whole process, opened at the format of the first
// stream played on it and closed once no device is open on it and what it held has been heard.
// Every open device is a stream on it. Streams play one after the other in the order their play
// came; a stream's first frame follows the last frame of the one before with nothing between, and
// one of another format is converted to the output's.
//
// A render thread renders the stream in front ahead of what has been heard (the lead) into the
// output's queue; the audio callback only copies from that queue and applies the volume. A stream
// has finished once its content (and the ring-out of a synthesizer after its end) is in the
// queue; closing it then leaves those frames to be heard. Halting a stream that has not finished
// fades out what sounds now over 10 ms and drops what was queued after that.

#include <SDL2/SDL_audio.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/mci/source.h"

namespace velok::mci {

enum class Mode { Stopped, Playing, Paused };

// One open device on the output. Guarded by the output's lock, except the source, which the render
// thread uses outside it under sourceMutex.
struct Stream {
  explicit Stream(std::unique_ptr<Source> owned);

  std::mutex sourceMutex;
  std::unique_ptr<Source> source;  // gone once the device is closed
  // The source's shape, read without its lock.
  const int rate;
  const int channels;
  const std::uint64_t totalFrames;
  const std::uint32_t lengthMs;
  const std::optional<Source::LoopPoints> markedLoop;

  Mode mode = Mode::Stopped;
  std::uint64_t position = 0;  // the heard frame while playing; where playing goes on otherwise
  std::uint64_t end = 0;       // where playing ends
  bool repeat = false;
  Source::LoopPoints loop;
  // Bumped at every halt: frames rendered before it no longer move the position.
  std::uint64_t generation = 0;
  std::uint64_t cursor = 0;      // where the source renders next
  bool placePending = false;     // the source is to be silenced and moved to position
  bool riseAfterPlace = false;   // playing was cut there: it goes on with a fade in
  bool ringing = false;          // rendering the synthesizer's ring-out after the end
  std::uint64_t rungFrames = 0;  // of the ring-out so far
  std::size_t fadeInLeft = 0;    // frames of the rise after a halt still to render
  bool finished = false;         // everything to the end (and the ring-out) is in the queue
  std::uint64_t lastQueued = 0;  // the output frame after the last one queued of this stream
  bool attached = false;         // played on the output and not closed
  std::function<void()> finishedHook;
  SDL_AudioStream* converter = nullptr;  // to the output's format, when it differs
  int converterRate = 0;
  int converterChannels = 0;
};

class Output {
 public:
  // The one output; never destroyed, so that a device open at exit plays on to the end.
  static Output& Get();

  std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
  // A stream is known to the render thread from its open to its close.
  void Add(const std::shared_ptr<Stream>& stream);
  // Plays the stream from its position: opens the output when it is closed. 0 or mciErrHardware.
  unsigned Start(const std::shared_ptr<Stream>& stream);
  // Under the lock: halts playing in the given mode; the source then moves to stream.position.
  void Halt(Stream& stream, Mode mode);
  // The device closes: what it has not finished is halted (the close waits for the fade), what it
  // finished plays on; its source goes at once.
  void Remove(const std::shared_ptr<Stream>& stream);
  // Under the lock: waits until what the stream played has been heard; a stalled output gives up
  // with mciErrHardware.
  unsigned WaitHeard(std::unique_lock<std::mutex>& lock, Stream& stream);
  // Fades out what sounds and closes the output once that has been heard (every device closed).
  void Quiet();

 private:
  Output();
  struct Chunk {
    std::shared_ptr<Stream> stream;
    std::uint64_t generation;
    std::uint64_t outBegin, outEnd;  // output frames
    std::uint64_t sourceBegin, sourceEnd;
  };

  static void Callback(void* self, Uint8* bytes, int len);
  void Fill(std::unique_lock<std::mutex>& lock, std::int16_t* out, std::size_t frames);
  void HeardUpTo(std::uint64_t frame);
  void RenderLoop();
  // One step of the render thread for a stream (outside the lock); false when it had none.
  bool PlaceStep(std::unique_lock<std::mutex>& lock);
  bool RenderStep(std::unique_lock<std::mutex>& lock);
  void Queue(const std::shared_ptr<Stream>& owner, const std::int16_t* frames, std::size_t count,
             std::uint64_t sourceBegin, std::uint64_t sourceEnd);
  // Fades what sounds now over 10 ms and drops the rest of the queue; the streams that lose
  // frames they had not finished are halted, to go on from what was heard.
  void FadeHead();
  bool Idle() const;
  void CloseDevice(bool onlyWhenIdle);
  // Opens the SDL device once the stream's first frames are in.
  unsigned OpenDevice(const std::shared_ptr<Stream>& stream);
  bool ConvertFor(Stream& stream);

  std::mutex deviceMutex_;  // held while the device opens or closes; taken before mutex_
  std::mutex mutex_;
  std::condition_variable changed_;  // the callback took frames, or the device closed
  std::condition_variable work_;     // something for the render thread
  std::condition_variable queued_;   // the render thread queued frames
  std::vector<std::shared_ptr<Stream>> streams_;
  std::deque<std::shared_ptr<Stream>> playQueue_;  // streams to render, in the order they play
  SDL_AudioDeviceID device_ = 0;
  bool open_ = false;  // the output holds the subsystem and takes frames (device_ once opened)
  int rate_ = 0;
  int channels_ = 0;
  std::size_t bufferFrames_ = 0;
  std::size_t leadFrames_ = 0;
  std::size_t fadeFrames_ = 0;
  std::vector<std::int16_t> ring_;
  std::size_t ringFrames_ = 0;
  std::uint64_t written_ = 0;  // output frames queued, ever
  std::uint64_t read_ = 0;     // output frames the callback has taken, ever
  std::deque<Chunk> chunks_;
  std::uint64_t silentFrames_ = 0;  // taken since the queue ran dry
  std::thread renderer_;
};

}  // namespace velok::mci
