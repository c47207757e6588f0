// The manifest of the package folder given as argument, as the Package
// Manager reads it: the fields it shows, the links it opens, and every sample
// it offers. Prints each problem and exits 1 when there is any.
const fs = require('fs');
const path = require('path');
const root = process.argv[2];
const manifest = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
const problems = [];
for (const field of ['name', 'version', 'displayName', 'description', 'unity', 'license', 'author',
                     'keywords', 'samples'])
    if (manifest[field] === undefined) problems.push('no ' + field);
// The oldest editor: "unity" the minor, "unityRelease" the patch, as the
// Package Manager reads them; the manual's install steps name the same one.
if (!/^\d+\.\d+$/.test(manifest.unity || '')) problems.push('unity ' + manifest.unity + ' is not YEAR.MINOR');
if (manifest.unityRelease !== undefined && !/^\d+[abf]\d+$/.test(manifest.unityRelease))
    problems.push('unityRelease ' + manifest.unityRelease + ' is not PATCH, stage and build, as in 45f1');
const minimum = manifest.unity + (manifest.unityRelease ? '.' + manifest.unityRelease : '');
const manual = path.join(root, 'Documentation~', 'index.md');
if (!fs.existsSync(manual) || !fs.readFileSync(manual, 'utf8').includes('In Unity (' + minimum + ' or later)'))
    problems.push('the manual does not say "In Unity (' + minimum + ' or later)"');
if (manifest.license !== 'BSD-3-Clause') problems.push('license ' + manifest.license);
if (!manifest.author || !manifest.author.name) problems.push('author without a name');
// The component is an audio filter: a project with the built-in audio module
// turned off would compile it against nothing.
if (!(manifest.dependencies || {})['com.unity.modules.audio'])
    problems.push('no dependency on com.unity.modules.audio');
// The Package Manager opens these links in a browser, from a package that
// sits in Library/PackageCache: a path inside the package opens nothing, so
// each is an absolute web address or absent.
for (const field of ['documentationUrl', 'changelogUrl', 'licensesUrl']) {
    if (manifest[field] === undefined) continue;
    let url = null;
    try { url = new URL(manifest[field]); } catch (e) { }
    if (!url || !['http:', 'https:'].includes(url.protocol))
        problems.push(field + ' ' + manifest[field] + ' is not an absolute web address');
}
for (const sample of manifest.samples || []) {
    const folder = path.join(root, sample.path || '');
    if (!sample.displayName || !sample.description) problems.push('a sample without a name or description');
    if (!sample.path || !sample.path.endsWith('~') && !sample.path.includes('~/'))
        problems.push('sample ' + sample.path + ' is not in a folder Unity ignores');
    const scripts = fs.existsSync(folder) ? fs.readdirSync(folder).filter(f => f.endsWith('.cs')) : [];
    if (!scripts.length)
        problems.push('sample ' + sample.path + ' holds no script');
    // A project set to the Input System alone throws from UnityEngine.Input:
    // a sample that reads it says so where it is imported.
    const readsInput = scripts.some(f => /\bInput\.Get/.test(fs.readFileSync(path.join(folder, f), 'utf8')));
    if (readsInput && !/Input Manager/.test(sample.description || ''))
        problems.push('sample ' + sample.path + ' reads the Input Manager without saying so');
}
if (problems.length) { console.error(problems.join('\n')); process.exit(1); }
