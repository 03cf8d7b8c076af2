#include "app/pg.h"

tpg::~tpg() = default;

void tpg::Create() { trootobject::Create(); }

void tpg::SetHelpText(const std::string&) {}
void tpg::SetModal(bool) {}

void SynchroniseSupportFolders() {}
