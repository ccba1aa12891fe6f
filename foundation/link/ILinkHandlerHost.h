#pragma once

// What a link hands to the handlers and error callbacks of its command table (LinkOptions::
// handlerHost): the main program's links an IScanHost, other tables (the Updater's, a test's)
// a host of their own kind. A table's handlers reach their own kind with HandlerHostAs, which
// gives null for a link that was given none or another kind, so a handler never works on an
// object it does not know.

class ILinkHandlerHost {
public:
    virtual ~ILinkHandlerHost() = default;
};

template <class Host>
Host* HandlerHostAs(ILinkHandlerHost* host)
{
    return dynamic_cast<Host*>(host);
}
