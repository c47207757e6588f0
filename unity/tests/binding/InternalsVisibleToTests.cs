using System.Runtime.CompilerServices;

// Compiled into the binding here only: the test program and the
// benchmarks build the engine-facing sources apart from the binding, and the
// mixer instrument among them calls its entry points directly. In the engine
// all of Runtime is one assembly.
[assembly: InternalsVisibleTo("ZelvoKavrelTests")]
[assembly: InternalsVisibleTo("ScheduleBench")]
[assembly: InternalsVisibleTo("BurstBench")]
