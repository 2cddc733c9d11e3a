#pragma once
// The limits of the entry panel's amount field (金额), which its key filter
// holds: at most 12 characters, at most 3 of them after the point (so at
// most 9 before it, a minus sign included, while the text has no point).

namespace bookkeeping {
inline constexpr short kAmountLength = 12;
inline constexpr short kAmountDecimals = 3;
} // namespace bookkeeping
