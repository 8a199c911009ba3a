// Numbers in text the same in every locale. A host program (a Python
// session after locale.setlocale, say) may set a locale whose decimal sign
// is a comma; the files and messages of a run keep the point. Numbers are
// written with std::to_chars, which no locale touches, and the C library's
// conversions (scanf, strtod, printf) run under the "C" locale of the
// calling thread only: setlocale would change the whole process.
#pragma once

#include <locale.h>

#include <string>

namespace quorlance {

// While it lives, the calling thread converts numbers as in the "C" locale;
// its own locale comes back when it ends. Scopes nest.
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t c_ = nullptr;
  locale_t previous_ = nullptr;
};

// printf "%.<decimals>f" of the "C" locale.
std::string fixed_text(double value, int decimals);

// printf "%.<precision>g" of the "C" locale.
std::string general_text(double value, int precision);

}  // namespace quorlance
