using System;
using System.Diagnostics;

namespace Zelvo.Kavrel.Checks
{
    // Runs a program to its end and keeps what it wrote.
    public sealed class ChildProcess
    {
        public int ExitCode;
        public string Output;
        public string Errors;

        public static ChildProcess Run(string program, params string[] arguments)
        {
            return Run(Start(program, arguments));
        }

        // The same with one variable of the environment set to `value`, or
        // taken out when `value` is null.
        public static ChildProcess RunWith(string variable, string value, string program, params string[] arguments)
        {
            ProcessStartInfo start = Start(program, arguments);
            start.EnvironmentVariables.Remove(variable);
            if (value != null)
                start.EnvironmentVariables[variable] = value;
            return Run(start);
        }

        private static ProcessStartInfo Start(string program, string[] arguments)
        {
            return new ProcessStartInfo(program, string.Join(" ", Array.ConvertAll(arguments, Quote))) {
                UseShellExecute = false,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
            };
        }

        private static ChildProcess Run(ProcessStartInfo start)
        {
            string program = start.FileName;
            using (Process process = Process.Start(start)) {
                var errors = process.StandardError.ReadToEndAsync();
                string output = process.StandardOutput.ReadToEnd();
                if (!process.WaitForExit(120000)) {
                    process.Kill();
                    throw new CheckFailed(program + " did not finish within two minutes");
                }
                return new ChildProcess { ExitCode = process.ExitCode, Output = output, Errors = errors.Result };
            }
        }

        private static string Quote(string argument)
        {
            return "\"" + argument.Replace("\\", "\\\\").Replace("\"", "\\\"") + "\"";
        }
    }
}
