// The analysis views in the examination window: every new window gets its trends, analysis and
// regressions pages, which follow the window's selected row and refreshes; the chart and table set-up
// windows reach the open window's charts and columns.
#pragma once

namespace pulvo {

// Registers the pages with the examination window and gives the set-up windows their way to it. Run
// once by the start-up, before the first record opens.
void RegisterExamPages();

}  // namespace pulvo
