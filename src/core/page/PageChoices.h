// The choices the page setup makes and the page builder follows: one type for
// each, shared by both.
#pragma once

namespace quillon {

// Where the download button stands, if anywhere.
enum class DownloadPlace { None, Top, Bottom };
// What the page's background is.
enum class BackgroundKind { None, Picture, Color };
// The listing alone (Convert), or the whole page around it (Make whole page).
enum class PageMode { Listing, WholePage };

} // namespace quillon
