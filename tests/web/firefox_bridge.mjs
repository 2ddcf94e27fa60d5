// Drives one headless Firefox tab for page_support.py's FirefoxPage, through
// WebDriver BiDi with puppeteer-core (Debian packages no geckodriver).
// Commands come one JSON line each on stdin, {"command": NAME, "args": [...]},
// and each gets one JSON line on stdout: {"value": ...} or {"error": TEXT}.
// What crosses into and out of the page is JSON text: Firefox refuses to hand
// a page's arrays and objects across ("Not allowed to define cross-origin
// object as property").
//
// node firefox_bridge.mjs FIREFOX WIDTH HEIGHT PREFS_JSON
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const [executablePath, width, height, prefs] = process.argv.slice(2);
const errors = [];

const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath,
    headless: true,
    defaultViewport: {width: Number(width), height: Number(height), deviceScaleFactor: 1},
    extraPrefsFirefox: JSON.parse(prefs || '{}'),
});
const page = (await browser.pages())[0] || await browser.newPage();
page.on('console', message => {
    if (message.type() === 'error')
        errors.push(message.text());
});
page.on('pageerror', error => errors.push(String(error)));

// A script runs in a page that has been read whole, as WebDriver's own
// scripts do: one run while the page reloads (the service worker's first
// visit) meets the old page's end, a blank page while Firefox moves the tab
// to a process of the isolated pages, or the new one half read, and runs
// again. Scripts answer JSON text, which is never the bare word below.
const loading = 'loading';
async function evaluate(body) {
    const deadline = Date.now() + 30000;
    for (;;) {
        try {
            const ready = `location.href !== 'about:blank' && document.readyState !== 'loading'`;
            const value = await page.evaluate(`${ready} ? (() => {${body}\n})() : '${loading}'`);
            if (value !== loading)
                return value;
        } catch (error) {
            if (!/context|navigat|destroyed|discarded/i.test(String(error)))
                throw error;
        }
        if (Date.now() > deadline)
            throw new Error('the page was still loading after 30 s');
        await new Promise(resolve => setTimeout(resolve, 50));
    }
}

const commands = {
    open: url => page.goto(url, {waitUntil: 'load'}).then(() => null),
    script: evaluate,
    title: () => page.title(),
    mouseClick: (x, y) => page.mouse.click(x, y),
    touchTap: (x, y) => page.touchscreen.tap(x, y),
    async key(name, alt) {
        if (alt)
            await page.keyboard.down('Alt');
        await page.keyboard.press(name);
        if (alt)
            await page.keyboard.up('Alt');
    },
    clickElement: id => page.click('#' + id),
    async chooseFiles(id, paths) {
        const input = await page.$('#' + id);
        await input.uploadFile(...paths);
    },
    screenshot: path => page.screenshot({path}).then(() => null),
    consoleErrors: () => errors.splice(0),
};

const lines = readline.createInterface({input: process.stdin});
for await (const line of lines) {
    const {command, args} = JSON.parse(line);
    let answer;
    try {
        answer = {value: (await commands[command](...args)) ?? null};
    } catch (error) {
        answer = {error: `${command}: ${error.message || error}`};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
