#pragma once
// The statistics windows' commands: "Bm_everyday" (每日统计汇总, F_tj),
// "Bm_count" (按科目统计汇总, F_count_all) and "Bm_chart" (月统计汇总图表,
// F_showpicdata). Each shows a new window as a child of the main window;
// the main window brings an open one forward itself. Call once before Main.
void RegisterStatistics();
