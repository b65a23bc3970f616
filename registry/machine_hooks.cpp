// The model's hooks: the first-start code-generation hook, the first-start
// initializer and the last-stop terminator. The model needs none of them.
#include "machine.h"

void Zorvek_Quelsim1_codegen_init(SFcnBlock* block) {}

void Zorvek_Quelsim1_machine_init(void) {}

void Zorvek_Quelsim1_machine_term(void) {}
