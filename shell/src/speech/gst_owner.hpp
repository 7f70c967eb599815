// Move-only owners for GStreamer object references.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace quorvo::speech::detail {

struct GstObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};

template <class T>
using GstOwner = std::unique_ptr<T, GstObjectUnref>;

}  // namespace quorvo::speech::detail
