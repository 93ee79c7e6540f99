// artgen links only the engine, while the card catalogue loader belongs to the game; its source is
// compiled into artgen here too, so both read scene/cards.json through the very same checks.
#include "script/script_data.cpp"
