using System;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Zelvo.Kavrel.Checks
{
    // What the binding's imports declare, where no behaviour test can look:
    // C's bool is one byte, and the default four-byte marshalling happens to
    // work on some runtimes and calling conventions only.
    public static class BindingClaims
    {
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
