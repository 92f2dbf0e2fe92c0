// The map's event machinery as the field scene holds it: the scripts of the events' pages, which the event file
// fills, and the monitor of a map with rules of its own, which the event pass asks once per frame. Until the
// event file is read a map has neither.
#pragma once

#include "rtl/Object.h"

namespace field {

// The commands of one event page's script and where it stands.
class TEventSourceManager : public rtl::TObject {};

// Watches a map with rules of its own at the end of every event pass.
class TEventMonitor : public rtl::TObject {
public:
    virtual void Check() {}
};

} // namespace field
