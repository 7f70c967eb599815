// Which documents the web view may hold, frame by frame, and how a page is
// named in the shell's log. Pure rules; the web view applies them.
#pragma once

#include <string>
#include <string_view>

namespace quorvo::core {

// The top frame only ever holds the shell's start document: loading that
// address again (a reload, the recovery after a crash) is the one navigation
// allowed. The fragment is ignored; everything else must match exactly, so
// neither another document of the app nor another tenant's address gets in.
bool top_frame_may_load(std::string_view uri, std::string_view start_address);

// Frames inside the panel (the video region) may load any address except the
// app's own documents (app:, or a blob: of the app's origin): the panel never
// nests inside itself, and no frame gets the panel's origin.
bool subframe_may_load(std::string_view uri);

// Any navigation at all, before its frame is known: an app: address other
// than the start document is refused, whichever frame asks for it.
bool navigation_may_start(std::string_view uri, std::string_view start_address);

// Any frame of the video region's own view: http(s) pages, and the empty
// about:blank / about:srcdoc frames players build; never app:, file:, data:,
// blob: or script addresses.
bool video_page_may_load(std::string_view uri);

// "scheme://host[:port]" (or "scheme:" for an address with no host) of an
// address, for log lines: no user name, path, query or fragment, which could
// carry what a page put there; a host longer than 255 bytes is cut and
// marked "...". "?" when there is no scheme.
std::string origin_for_log(std::string_view uri);

}  // namespace quorvo::core
