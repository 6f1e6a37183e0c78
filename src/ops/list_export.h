#pragma once

// The episode list saved for other download tools, and one address put on the clipboard.

#include <string>

#include "ops/form.h"
#include "ops/outcome.h"

namespace lecdl {

// Every row as title + "----" + address + "\r\n" (GBK).
std::string TitleListText(FormPort& form);
// Every row's address + "\r\n" (GBK).
std::string AddressListText(FormPort& form);

// How a list file is written: the window's GBK with CRLF unless the command line asks otherwise.
struct ListFileForm {
  bool utf8 = false;
  bool unixLines = false;  // LF instead of CRLF
};

// A list text (GBK, CRLF lines) in the form asked for.
std::string ShapeListText(std::string text, ListFileForm shape);

// Ask for a file in the save dialog, write the list to it, say "导出完成！", or "导出失败" with the
// cause when it could not be written (the run's failure then says why).
RunOutcome ExportList(FormPort& form, ListFileForm shape = {});
RunOutcome ExportAddresses(FormPort& form, ListFileForm shape = {});

// The current row's address on the clipboard, with the message that tells how to use it.
void CopyAddress(FormPort& form);

}  // namespace lecdl
