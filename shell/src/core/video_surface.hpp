// The video region's page, shown by the shell in a web view of its own over
// the region the document keeps for it: a page the cloud chooses then runs in
// a web process apart from the panel's, so it can neither freeze, slow nor
// read the panel. The document says what to show and where; the shell keeps
// the view there.
#pragma once

#include <string>

namespace quorvo::core {

// The region's rectangle in the panel's view, in CSS pixels (the panel is
// never zoomed, so they are the view's own units).
struct VideoArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  // False while the region is not displayed or something of the document
  // (the call overlay, the settings) covers it.
  bool visible = false;
};

class VideoSurface {
 public:
  virtual ~VideoSurface() = default;
  VideoSurface() = default;
  VideoSurface(const VideoSurface&) = delete;
  VideoSurface& operator=(const VideoSurface&) = delete;

  // Loads `uri` (http or https), with its sound on or off; the same address
  // again with the same sound leaves the playing page alone.
  void show(const std::string& uri, bool muted) { show_impl(uri, muted); }
  void place(const VideoArea& area) { place_impl(area); }
  void mute(bool muted) { mute_impl(muted); }
  // Ends the page and its web process.
  void stop() { stop_impl(); }

 protected:
  virtual void show_impl(const std::string& uri, bool muted) = 0;
  virtual void place_impl(const VideoArea& area) = 0;
  virtual void mute_impl(bool muted) = 0;
  virtual void stop_impl() = 0;
};

}  // namespace quorvo::core
