// A line per call into the file a stand-in's log setting names (nothing when unset).
#pragma once

void AppendLog(const char* variable, const char* format, ...) __attribute__((format(printf, 2, 3)));
