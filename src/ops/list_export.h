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

// Ask for a file in the save dialog, write the list to it, say "导出完成！", or "导出失败" with the
// cause when it could not be written (the run's failure then says why).
RunOutcome ExportList(FormPort& form);
RunOutcome ExportAddresses(FormPort& form);

// The current row's address on the clipboard, with the message that tells how to use it.
void CopyAddress(FormPort& form);

}  // namespace lecdl
