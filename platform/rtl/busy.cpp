#include "platform/rtl/busy.h"

#include <atomic>

namespace {
std::atomic<TBusyHandler> g_handler{nullptr};

// Per thread: how deep the scopes are, and the handler the outermost began with.
thread_local int t_depth = 0;
thread_local TBusyHandler t_announced = nullptr;

void Call(TBusyHandler h, bool busy)
{
    if (!h)
        return;
    try {
        h(busy);
    } catch (...) {
        // A handler that breaks its promise must not end the server call.
    }
}
}  // namespace

void SetBusyHandler(TBusyHandler handler)
{
    g_handler.store(handler);
}

TBusyScope::TBusyScope()
{
    if (t_depth++ == 0) {
        t_announced = g_handler.load();
        Call(t_announced, true);
    }
}

TBusyScope::~TBusyScope()
{
    if (--t_depth == 0) {
        Call(t_announced, false);
        t_announced = nullptr;
    }
}
