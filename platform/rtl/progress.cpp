/*
 * One atomic pointer holds the listener; each scope reads it once when built, so Ended goes to
 * whoever got Started.
 */
#include "platform/rtl/progress.h"

#include <atomic>

namespace {
std::atomic<IProgressListener*> g_listener{nullptr};
}  // namespace

void SetProgressListener(IProgressListener* listener)
{
    g_listener.store(listener);
}

TProgressScope::TProgressScope() : listener_(g_listener.load())
{
    if (listener_)
        listener_->Started();
}

TProgressScope::~TProgressScope()
{
    if (listener_)
        listener_->Ended();
}
