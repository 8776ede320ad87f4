// Console commands of the manage-train mode.
#pragma once
void installManageTrainCommands();
