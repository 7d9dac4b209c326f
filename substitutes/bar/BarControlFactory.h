#pragma once
// Registers the bar control substitute under its class id, so that the program creates it by class id.

void RegisterBarControlFactories();
