// The target that compiles the headers the tests share; it has no code.
