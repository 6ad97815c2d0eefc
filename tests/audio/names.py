"""Every check of the scripts test_*.py in FOLDER is a test of its own in the build, named
PREFIX.STEM.CHECK, and no test runs a whole script: a failure names the check that failed.

usage: names.py FOLDER PREFIX CTEST BUILD
"""
import glob
import os
import re
import subprocess
import sys

folder, prefix, ctest, build = sys.argv[1:5]
listed = subprocess.run([ctest, "-N"], cwd=build, capture_output=True, text=True, check=True).stdout
names = set(re.findall(r"^\s*Test\s+#\d+: (\S+)$", listed, re.MULTILINE))
problems = []
scripts = sorted(glob.glob(os.path.join(folder, "test_*.py")))
if not scripts:
    problems.append("no script in " + folder)
for script in scripts:
    stem = os.path.basename(script)[len("test_"):-len(".py")]
    with open(script) as text:
        checks = re.findall(r"^def test_(\w+)\(", text.read(), re.MULTILINE)
    if not checks:
        problems.append(script + " defines no check")
    for check in checks:
        if "%s.%s.%s" % (prefix, stem, check) not in names:
            problems.append("%s.%s.%s is not a test" % (prefix, stem, check))
    if "%s.%s" % (prefix, stem) in names:
        problems.append("%s.%s runs a whole script" % (prefix, stem))
    strays = [name for name in names if name.startswith("%s.%s." % (prefix, stem))
              and name[len(prefix) + len(stem) + 2:] not in checks]
    problems += ["%s names no check" % name for name in sorted(strays)]
if problems:
    sys.exit("\n".join(problems))
print("%d scripts, every check its own test" % len(scripts))
