// Never builds: the window reaches the site's pages only through the operations, so lecdl_ui
// shows its files no site header.
#include "site/site_pages.h"
