// Gives the test programs' precompiled-header target a single source to compile.
int jc_test_pch_anchor = 0;
