#include "resources/summary_resources.h"

namespace kvr::resources {

const ui::MenuSpec& SummaryMenu() {
  static const ui::MenuSpec menu{"1005",
                                 {{"E&xit", CM_WINCLOSE},
                                  {"&Print", CM_PRINTSUMMARY},
                                  {"&Setup", CM_PRINTERSETUP},
                                  {"&More",
                                   0,
                                   false,
                                   {{"&General", CM_PRINTGENERAL},
                                    {"G&roups", CM_PRINTGROUPS},
                                    {"P&oints", CM_PRINTPOINTS},
                                    {"&Directories", CM_PRINTDIRS},
                                    {"&All", CM_PRINTALL}}},
                                  {"&Warnings", CM_PRINTWARNINGS},
                                  {"&Last Page", CM_LASTPAGE},
                                  {"&Next Page", CM_NEXTPAGE}}};
  return menu;
}

}  // namespace kvr::resources
