#pragma once
// Registers the list, trend and report control substitutes under their class ids (alarm list, event
// list, blocking list, trends, measurement reports, user activity log).

void RegisterListControlFactories();
