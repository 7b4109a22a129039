// Tilewright player: plays the puzzle of the page it is embedded in.
"use strict";
