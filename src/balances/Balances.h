#pragma once
// What the opening-balance part registers with the command registry: the
// opening-balance window ("Bm_qcjz"), the read-only balance list that the
// bookkeeping window's 查看资金余额 runs ("F_jz_same_sub"), and the fund check
// and its history ("F_jz_pd", "pdmx"), each shown modally.

void RegisterBalances();
