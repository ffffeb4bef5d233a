#pragma once
// The start of an install for every user, where the program is set-group-id games and only that
// group may write the shared table: the table is opened with the group, and the group is given up
// for good before anything else runs, so that nothing the player's environment brings in (a Qt
// plugin, a style, an input method) ever runs with it.

namespace game {

// In a run whose effective or saved group is not the real one: opens list.dat beside the
// executable with it and keeps it for the run's loads and saves (keepOpenTable), then sets the
// real, effective and saved group to the real one and checks that they are. A table that cannot
// be opened so is loaded and saved with the player's own rights. Any other run is left as it is.
// False, with errno, when the group could not be given up: the program must not go on.
bool keepTableAndDropGroup();

} // namespace game
