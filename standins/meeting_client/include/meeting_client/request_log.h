// The stand-in's log of what it received, one line per event, in UTF-8:
//
//   started url=<escaped url or empty>
//   command line=<the escaped command line of the process>
//   process id=<the stand-in's process id, decimal>
//   request kind=<dwData> bytes=<cbData> sender=<wParam, decimal> text=<escaped payload to its first NUL>
//   argument <escaped argument>   for a command line, each argument as CommandLineToArgvW splits it
//   received at=<ms>              after a request, when the scenario asks for the clock: when
//                                 it arrived (the performance counter in milliseconds)
//   answered at=<ms>              after the request's handling (its inline replies included),
//                                 when the scenario asks for the clock: when the client
//                                 returned its answer to the sender
//   hanging                       before a request the scenario makes hang
//   dying                         on a request the scenario makes the client die of; nothing follows
//   reply kind=<kind> bytes=<cbData> result=<answer of the reply window>
//
// Escaping keeps a line on one line: '\\' as "\\\\", and every byte below
// 0x20 or 0x7F as "\\xHH". Nothing here needs windows.h.
#pragma once

#include <string>

std::string EscapeLogText(const std::string& bytes);
std::string UnescapeLogText(const std::string& text);
