#pragma once
// The application's title: what the task bar and the error boxes show.

inline constexpr char kTitle[] = "Tamlo 2.4";
