using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Zelvo.Kavrel.Checks
{
    // What the binding's imports declare, where no behaviour test can look:
    // the functions and C types of the plug-in's export list, and C's bool as
    // one byte (the default four-byte marshalling happens to work on some
    // runtimes and calling conventions only).
    public static class BindingClaims
    {
        // One function of an export list, as the C compiler sees the public
        // header, "Zelvo_process binding void(ZelvoContext*,float*,float*,int,int)",
        // and the library whose list names it.
        private sealed class Exported
        {
            public string Name;
            public bool ForBinding;
            public string Result;
            public string[] Parameters;
            public string Library;
        }

        // The C# types each C type of the header may cross the boundary as.
        private static readonly Dictionary<string, Type[]> Counterparts = new Dictionary<string, Type[]> {
            { "void", new[] { typeof(void) } },
            { "bool", new[] { typeof(bool) } },
            { "int", new[] { typeof(int) } },
            { "uint64_t", new[] { typeof(ulong) } },
            { "float", new[] { typeof(float) } },
            { "float*", new[] { typeof(float).MakeByRefType(), typeof(float[]) } },
            { "ZelvoContext*", new[] { typeof(IntPtr), typeof(SafeHandle) } },
            { "mydspSIG0*", new[] { typeof(IntPtr) } },
        };

        private static bool CrossesAs(string cType, Type type)
        {
            Type[] allowed;
            if (!Counterparts.TryGetValue(cType, out allowed))
                throw new CheckFailed("the binding check knows no C# counterpart of the C type " + cType);
            return allowed.Any(counterpart => counterpart == type ||
                                              (counterpart == typeof(SafeHandle) && counterpart.IsAssignableFrom(type)));
        }

        // Both libraries' lists: the plug-in's, and with --mixer the mixer library's.
        private static Dictionary<string, Exported> ExportList()
        {
            Check.That(TestProgram.ExportSignatures != null, "no --signatures program given");
            var list = new Dictionary<string, Exported>();
            foreach (var library in new[] { Tuple.Create("ZelvoPlugin_kavrel", new string[0]),
                                            Tuple.Create("AudioPluginZelvoKavrel", new[] { "--mixer" }) }) {
                ChildProcess run = ChildProcess.Run(TestProgram.ExportSignatures, library.Item2);
                Check.Equal(0, run.ExitCode, TestProgram.ExportSignatures + " exit code");
                int before = list.Count;
                foreach (string line in run.Output.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries)) {
                    string[] fields = line.Trim().Split(' ');
                    Check.That(fields.Length == 3 && fields[2].EndsWith(")"), "unreadable export line: " + line);
                    int open = fields[2].IndexOf('(');
                    string parameters = fields[2].Substring(open + 1, fields[2].Length - open - 2);
                    list.Add(fields[0], new Exported {
                        Name = fields[0],
                        ForBinding = fields[1] == "binding",
                        Result = fields[2].Substring(0, open),
                        Parameters = parameters.Length == 0 ? new string[0] : parameters.Split(','),
                        Library = library.Item1,
                    });
                }
                Check.That(list.Count > before, "the export list of " + library.Item1 + " printed no function");
            }
            return list;
        }

        private static DllImportAttribute Import(MethodInfo method)
        {
            return (DllImportAttribute)method.GetCustomAttributes(typeof(DllImportAttribute), false).FirstOrDefault();
        }

        // The C function an import calls: its entry point, or else its name.
        private static string EntryPoint(MethodInfo method)
        {
            DllImportAttribute import = Import(method);
            return import != null && !string.IsNullOrEmpty(import.EntryPoint) ? import.EntryPoint : method.Name;
        }

        [Claim("every import of the binding is a function the export list marks for the binding, with the C header's result and parameter types")]
        public static void ImportsMatchTheExportList()
        {
            Dictionary<string, Exported> list = ExportList();
            MethodInfo[] imports = Imports();
            Check.That(imports.Length > 0, "no import found: the claim would check nothing");
            foreach (MethodInfo method in imports) {
                string name = EntryPoint(method);
                Exported function;
                Check.That(list.TryGetValue(name, out function), name + " is imported but not in the export list");
                Check.That(function.ForBinding, name + " is imported but the export list marks it native");
                Check.Equal(function.Library, Import(method).Value, name + ": the library it is imported from");
                Check.That(CrossesAs(function.Result, method.ReturnType),
                           name + ": the result is " + method.ReturnType + ", the C header's is " + function.Result);
                ParameterInfo[] parameters = method.GetParameters();
                Check.Equal(function.Parameters.Length, parameters.Length, name + ": parameter count");
                for (int i = 0; i < parameters.Length; i++) {
                    Check.That(CrossesAs(function.Parameters[i], parameters[i].ParameterType),
                               name + ": parameter " + parameters[i].Name + " is " + parameters[i].ParameterType +
                               ", the C header's is " + function.Parameters[i]);
                }
            }
        }

        [Claim("every function the export list marks for the binding is imported")]
        public static void TheExportListIsImported()
        {
            var imported = new HashSet<string>(Imports().Select(EntryPoint));
            foreach (Exported function in ExportList().Values.Where(function => function.ForBinding))
                Check.That(imported.Contains(function.Name), function.Name + " is in the export list but not imported");
        }

        private static MethodInfo[] Imports()
        {
            Type native = typeof(ZelvoInstrument).Assembly.GetType("Zelvo.Kavrel.NativeMethods", true);
            return native.GetMethods(BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public)
                         .Where(method => (method.Attributes & MethodAttributes.PinvokeImpl) != 0)
                         .ToArray();
        }

        private static bool MarshalledAsOneByte(ParameterInfo parameter)
        {
            var marshal = (MarshalAsAttribute)parameter.GetCustomAttributes(typeof(MarshalAsAttribute), false)
                                                       .FirstOrDefault();
            return marshal != null && marshal.Value == UnmanagedType.I1;
        }

        [Claim("every bool parameter and result of the binding's imports is marshalled as one byte")]
        public static void BoolsAreOneByte()
        {
            MethodInfo[] imports = Imports();
            Check.That(imports.Length >= 15, "only " + imports.Length + " imports found");
            int bools = 0;
            foreach (MethodInfo method in imports) {
                foreach (ParameterInfo parameter in method.GetParameters().Concat(new[] { method.ReturnParameter })) {
                    if (parameter.ParameterType != typeof(bool))
                        continue;
                    bools++;
                    string name = parameter.Position < 0 ? "the result" : "parameter " + parameter.Name;
                    Check.That(MarshalledAsOneByte(parameter), method.Name + ": " + name + " is not marshalled as I1");
                }
            }
            Check.That(bools > 0, "no bool found: the claim would check nothing");
        }
    }
}
