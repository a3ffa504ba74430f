// Game library anchor; the game context lives here.
