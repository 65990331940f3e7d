// Waiting for a server: the layers that talk to servers (database, HTTP) mark
// each call with a TBusyScope; the desktop layer installs the handler that
// shows it (the wait cursor). The layers below thus need no window code.
#pragma once

// Called with true when the program starts waiting and with false when it
// stops, on the thread that waits. It must not throw.
using TBusyHandler = void (*)(bool busy);

// Installs the handler (nullptr: none). Scopes open at that moment end with
// the handler they began with.
void SetBusyHandler(TBusyHandler handler);

// Marks one server call for its lifetime. Scopes nested on one thread make
// one busy period: the handler hears true when the outermost begins and false
// when it ends, also when it ends by an exception.
class TBusyScope {
public:
    TBusyScope();
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};
