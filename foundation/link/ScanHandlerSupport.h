#pragma once

// Helpers shared by the handler sources of the command table (not used elsewhere).

#include "foundation/link/CScanMessage.h"
#include "foundation/link/IScanHost.h"
#include "foundation/link/ScanCommand.h"
#include "platform/text/Encoding.h"

#include <cstddef>
#include <cstdint>

namespace scanhandlers {

inline IScanHost* HostOf(ILinkHandlerHost* host) { return HandlerHostAs<IScanHost>(host); }

// Runs a request handler with its host; without one the request is refused as unavailable.
template <class Handler>
HandlerResult WithHost(const ScanCall& call, Handler handler)
{
    IScanHost* host = HostOf(call.host);
    return host != nullptr ? handler(*host, call) : HandlerResult::Refuse(AnswerCode::Unavailable);
}

// Runs an answer handler with its host; without one nothing happens.
template <class Handler>
HandlerResult AnswerWithHost(const ScanCall& call, Handler handler)
{
    IScanHost* host = HostOf(call.host);
    return host != nullptr ? handler(*host, call) : HandlerResult::Success();
}

// Whether the link state is ready (1 or above).
inline bool IsReady(IScanHost& host) { return host.Values().linkState.Read() >= 1; }

inline std::int32_t Number(const ScanCall& call, std::size_t field) { return call.message.FieldNumber(field); }

// A counted text of the scanner, in the system's ANSI code page.
inline WString Text(const ScanCall& call, std::size_t field)
{
    return platform::Cp1252ToWide(call.message.Field(field));
}

// Whether the answer's result field is the text "0".
inline bool ResultIsZeroText(const ScanCall& call) { return call.message.Field(1) == "0"; }

inline HandlerResult Refuse(AnswerCode code) { return HandlerResult::Refuse(code); }

}  // namespace scanhandlers
