#include "platform/mci/fontbytes.h"

#include <fluidsynth.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace velok::mci {

namespace {

// FluidSynth opens a font by name while sfload runs, on the loading thread: this name stands for
// the font being loaded there. It also keeps the sample data it reads under the font's name and
// layout, for a font of the same name and layout loaded while it is there to share: so each load
// has a name of its own.
thread_local const FontBytes* loading = nullptr;
thread_local std::string loadingName;
std::atomic<std::uint64_t> loads{0};

struct OpenFont {
  const FontBytes* font;
  std::uint64_t at = 0;
};

void* Open(const char* name) {
  if (!loading || loadingName != name) return nullptr;
  return new OpenFont{loading};
}

int Read(void* buf, fluid_long_long_t count, void* handle) {
  auto* f = static_cast<OpenFont*>(handle);
  if (count < 0 || static_cast<std::uint64_t>(count) > f->font->size - f->at ||
      !f->font->read(f->at, buf, static_cast<std::size_t>(count)))
    return FLUID_FAILED;
  f->at += static_cast<std::uint64_t>(count);
  return FLUID_OK;
}

int Seek(void* handle, fluid_long_long_t offset, int origin) {
  auto* f = static_cast<OpenFont*>(handle);
  const auto size = static_cast<fluid_long_long_t>(f->font->size);
  const fluid_long_long_t to = origin == SEEK_SET   ? offset
                               : origin == SEEK_CUR ? static_cast<fluid_long_long_t>(f->at) + offset
                                                    : size + offset;
  if (to < 0 || to > size) return FLUID_FAILED;
  f->at = static_cast<std::uint64_t>(to);
  return FLUID_OK;
}

fluid_long_long_t Tell(void* handle) {
  return static_cast<fluid_long_long_t>(static_cast<OpenFont*>(handle)->at);
}

int Close(void* handle) {
  delete static_cast<OpenFont*>(handle);
  return FLUID_OK;
}

}  // namespace

bool ReadFileAt(int fd, std::uint64_t at, void* to, std::size_t count) {
  auto* out = static_cast<char*>(to);
  while (count > 0) {
    const ssize_t got = pread(fd, out, count, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    at += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

FontBytes FileBytes(int fd, std::uint64_t size, std::uint64_t from) {
  return {size, [fd, size, from](std::uint64_t at, void* to, std::size_t count) {
            return count <= size && at <= size - count && ReadFileAt(fd, from + at, to, count);
          }};
}

FontBytes MemoryBytes(std::string_view bytes) {
  return {bytes.size(), [bytes](std::uint64_t at, void* to, std::size_t count) {
            if (count > bytes.size() || at > bytes.size() - count) return false;
            std::memcpy(to, bytes.data() + at, count);
            return true;
          }};
}

void AddFontBytesLoader(fluid_synth_t* synth) {
  if (fluid_sfloader_t* loader = new_fluid_defsfloader(fluid_synth_get_settings(synth))) {
    fluid_sfloader_set_callbacks(loader, Open, Read, Seek, Tell, Close);
    fluid_synth_add_sfloader(synth, loader);  // the synth owns it
  }
}

int LoadFontBytes(fluid_synth_t* synth, const FontBytes& font) {
  loadingName = "velok:font-bytes:" + std::to_string(++loads);
  loading = &font;
  const int id = fluid_synth_sfload(synth, loadingName.c_str(), 1);
  loading = nullptr;
  return id == FLUID_FAILED ? -1 : id;
}

}  // namespace velok::mci
