/*
 * Defines the menu bar of the summary window.
 */
#include "resources/summary_resources.h"

namespace kvr::resources {

// Most items are plain top-level commands. "&More" is the only popup: it has id 0 and lists five
// section commands, General, Groups, Points, Directories and All. Page stepping comes last.
const ui::MenuSpec& SummaryMenu() {
  static const ui::MenuSpec menu{"1005",
                                 {{"E&xit", CM_WINCLOSE, false, {}},
                                  {"&Print", CM_PRINTSUMMARY, false, {}},
                                  {"&Setup", CM_PRINTERSETUP, false, {}},
                                  {"&More",
                                   0,
                                   false,
                                   {{"&General", CM_PRINTGENERAL, false, {}},
                                    {"G&roups", CM_PRINTGROUPS, false, {}},
                                    {"P&oints", CM_PRINTPOINTS, false, {}},
                                    {"&Directories", CM_PRINTDIRS, false, {}},
                                    {"&All", CM_PRINTALL, false, {}}}},
                                  {"&Warnings", CM_PRINTWARNINGS, false, {}},
                                  {"&Last Page", CM_LASTPAGE, false, {}},
                                  {"&Next Page", CM_NEXTPAGE, false, {}}}};
  return menu;
}

}  // namespace kvr::resources
