// The meeting client's errors and the product's text for each: one table for
// every request, so that an error reads the same whether the client gave it
// to a create, an update, a delete or a fetch. Known codes become the
// product's own texts; an unknown error is shown as the client wrote it.
#pragma once

#include <functional>
#include <string>

struct ClientErrorInput {
  std::wstring rest;           // the reply after its first ';'
  int lastFeedbackType = 0;    // the request's last feedback type
  std::wstring linkText;       // from the settings window, for error 3105
  std::wstring contactText;    // from the settings window, for error 3105
  std::wstring roomMeetingId;  // the user's personal meeting ID
};

using StringLoader = std::function<std::wstring(unsigned id)>;

// The message for a request that the client refused, made from the rest of
// its reply (the text after "0;").
std::wstring MakeClientErrorText(const ClientErrorInput& input, const StringLoader& load);

// The same with the product's strings and the user's personal meeting ID.
std::wstring ClientErrorText(ClientErrorInput input);

// The string of the table for a client error code given as a number (3001
// for "Error 3001"); 0 for a code without a text of its own.
unsigned ClientErrorStringId(int code);
