// Long waits the operator may cut short: the layers that wait (a read of
// many rows from a server) report how far they are; the desktop layer
// installs the listener that shows it and offers a cancel. The layers below
// thus need no window code.
#pragma once

#include <QtGlobal>

class IProgressListener {
public:
    virtual ~IProgressListener() = default;
    // A wait begins; calls nest (each Started has its Ended).
    virtual void Started() = 0;
    // Called now and then while the wait lasts, on the waiting thread;
    // done: how much has arrived so far. True asks to cancel the wait.
    virtual bool Progress(qint64 done) = 0;
    virtual void Ended() = 0;
};

// Installs the listener (nullptr: none).
void SetProgressListener(IProgressListener* listener);

// Brackets one wait for its lifetime; reports go to the listener installed
// when it began (none: nothing is reported and nothing is cancelled).
class TProgressScope {
public:
    TProgressScope();
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
    // True when the operator asks to cancel.
    bool Report(qint64 done) { return listener_ && listener_->Progress(done); }
    bool Listened() const { return listener_ != nullptr; }

private:
    IProgressListener* listener_;
};
