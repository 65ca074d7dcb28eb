/*
 * Display asks LowerCase anew on each call, so a changed setting applies to the next name.
 */
#include "browser/browsercontext.h"

#include "platform/dos/pathtext.h"

namespace velok {

std::string BrowserContext::Display(std::string_view s) const {
  return dos::DisplayCase(s, LowerCase());
}

}  // namespace velok
