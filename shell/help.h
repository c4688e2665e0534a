// "help": one screen of the console commands.
#pragma once

void HelpCommand();
