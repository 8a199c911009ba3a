// The TRUE/FALSE switches of the control file. A word that is neither is
// reported and kept as a third value: each switch's rule says what it means.
#pragma once

namespace quorlance {

enum class Switch { neither = -1, off = 0, on = 1 };

}  // namespace quorlance
