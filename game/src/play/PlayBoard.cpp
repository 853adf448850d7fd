/*
 * Defines the one static Ref that every PlayBoard::Current() call returns.
 */
#include "play/PlayBoard.h"

Engine::Ref<PlayBoard> PlayBoard::current;
