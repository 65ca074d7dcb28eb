#include "browser/browsercontext.h"

#include "browser/paths.h"

namespace velok {

std::string BrowserContext::Display(std::string_view s) const {
  return DisplayCase(s, LowerCase());
}

}  // namespace velok
