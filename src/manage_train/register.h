// The manage-train mode's components.
#pragma once
void registerManageTrainComponents();
