#pragma once

// The one table of role texts (tests/data/role_texts.json): how clients and administrators
// write roles, and the canonical role and rank the program's rule gives each. The program's rule
// and the server's are both tested against it, so that they cannot read a role text differently.
//
// Adds the columns "text", "role" and "rank" of a data-driven test, and a row for each role text.
void addRoleTextRows();
