import { describe, expect, it } from "vitest";
import { watchProblems, type Page } from "./support/browser";
import { usePageSession } from "./support/page-session";
import {
  chromeScript,
  clearCalls,
  fixtureUrl,
  hostRecord,
  newChromePage,
  sentActions,
  serveFixtures,
  setHostMode,
  waitForChrome,
  type ChromeSetup,
} from "./support/chrome-harness";

const UNAVAILABLE = "Window control unavailable. Use the desktop window menu.";
const EDGES = ["north", "south", "east", "west", "north-east", "north-west", "south-east", "south-west"];

const session = usePageSession(serveFixtures);

async function open(setup: ChromeSetup = {}, url = fixtureUrl(session.server)): Promise<Page> {
  const page = await newChromePage(session, setup);
  await page.goto(url);
  return page;
}

async function openMounted(setup: ChromeSetup = {}): Promise<Page> {
  const page = await open(setup);
  await waitForChrome(page);
  return page;
}

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const status = (page: Page) => page.locator(".vanta-window-status");
const root = (page: Page, name: string) =>
  page.evaluate((n) => document.documentElement.getAttribute(n), name);

describe("mounting", () => {
  it("builds the title bar as the first element of the body, in order, under the page's policy", async () => {
    const page = await newChromePage(session, {}, {});
    const problems = watchProblems(page);
    await page.goto(fixtureUrl(session.server));
    await waitForChrome(page);

    const shape = await page.evaluate(() => {
      const header = document.body.firstElementChild as HTMLElement;
      const describe = (el: Element) => ({
        tag: el.tagName.toLowerCase(),
        className: el.getAttribute("class"),
        aria: el.getAttribute("aria-label"),
        role: el.getAttribute("role"),
        hidden: el.getAttribute("aria-hidden"),
      });
      const buttons = [...header.querySelectorAll("button")].map((b) => ({
        className: b.className,
        type: b.type,
        aria: b.getAttribute("aria-label"),
        title: b.title,
        disabled: b.disabled,
        svg: [
          b.querySelector("svg")?.getAttribute("viewBox"),
          b.querySelector("svg")?.getAttribute("aria-hidden"),
        ],
        paths: [...b.querySelectorAll("path")].map((p) => p.getAttribute("d")),
      }));
      return {
        header: { ...describe(header), marker: header.getAttribute("data-vanta-titlebar") },
        children: [...header.children].map(describe),
        drag: {
          text: header.querySelector(".vanta-titlebar-drag")?.textContent,
          marker: header.querySelector(".vanta-titlebar-drag")?.getAttribute("data-vanta-drag"),
        },
        buttons,
        desktop: document.documentElement.getAttribute("data-vanta-desktop"),
        styleAttributes: document.querySelectorAll("[style]").length,
        controller: typeof (
          window as unknown as { __VANTA_TITLEBAR__?: { setNavigation?: unknown; dispose?: unknown } }
        ).__VANTA_TITLEBAR__?.setNavigation,
      };
    });

    expect(shape.header).toMatchObject({
      tag: "header",
      className: "vanta-titlebar",
      aria: "Orlo Money window",
      marker: "",
    });
    expect(shape.children.map((c) => [c.tag, c.className])).toEqual([
      ["nav", "vanta-titlebar-navigation"],
      ["div", "vanta-titlebar-drag"],
      ["div", "vanta-window-controls"],
      ["span", "vanta-window-status"],
      ...EDGES.map((edge) => ["div", `vanta-window-resize vanta-window-resize-${edge}`]),
    ]);
    expect(shape.children[0]?.aria).toBe("Window navigation");
    expect(shape.children[3]?.role).toBe("status");
    expect(shape.children.slice(4).every((c) => c.hidden === "true")).toBe(true);
    expect(shape.drag).toEqual({ text: "Orlo Money", marker: "" });
    expect(shape.buttons).toEqual(
      [
        ["Back", "M14 6l-6 6 6 6M8 12h12", true, ""],
        ["Forward", "M10 6l6 6-6 6M4 12h12", true, ""],
        ["Minimize window", "M5 12h14", false, ""],
        ["Maximize window", "M6 6h12v12H6z", false, ""],
        ["Close window", "M6 6l12 12M18 6L6 18", false, " vanta-window-close"],
      ].map(([label, path, disabled, extra]) => ({
        className: `vanta-window-button${extra as string}`,
        type: "button",
        aria: label,
        title: label,
        disabled,
        svg: ["0 0 24 24", "true"],
        paths: [path],
      })),
    );
    expect(shape.desktop).toBe("");
    expect(shape.styleAttributes).toBe(0);
    expect(shape.controller).toBe("function");

    const record = await hostRecord(page);
    expect(record.ready).toBe(1);
    expect(record.calls).toEqual([{ command: "vanta_window", args: { action: "state" } }]);
    expect(await root(page, "data-vanta-maximized")).toBe("false");
    expect(problems.console).toEqual([]);
    expect(problems.errors).toEqual([]);
  });

  it("leaves one header, one state query and one ready event when the script runs twice", async () => {
    const page = await openMounted({ injections: 2 });
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(1);
    const record = await hostRecord(page);
    expect(record.ready).toBe(1);
    expect(record.calls).toHaveLength(1);
  });

  it("uses the app name the host wrote into the script", async () => {
    const context = await session.newContext();
    await context.addInitScript({
      content: chromeScript([session.server.origin], 'Orlo "Test" </script>'),
    });
    const page = await context.newPage();
    await page.goto(fixtureUrl(session.server));
    await expect.poll(() => page.locator(".vanta-titlebar-drag").textContent()).toBe('Orlo "Test" </script>');
    expect(await page.locator("header").getAttribute("aria-label")).toBe('Orlo "Test" </script> window');
  });

  it("mounts at once when it runs after parsing has finished", async () => {
    const page = await open({ injections: 0 });
    await page.waitForLoadState("load");
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(0);
    // Evaluated as a script the way the host would run it; the count is read in the same turn.
    const mountedSynchronously = await page.evaluate(
      `${chromeScript([session.server.origin])}\ndocument.querySelectorAll("[data-vanta-titlebar]").length`,
    );
    expect(mountedSynchronously).toBe(1);
    expect((await hostRecord(page)).ready).toBe(1);
  });
});

describe("where the chrome refuses to run", () => {
  it("draws nothing on another origin", async () => {
    const page = await open({ origins: ["orlo://localhost"] });
    await page.waitForLoadState("load");
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(0);
    expect(await root(page, "data-vanta-desktop")).toBeNull();
    expect((await hostRecord(page)).calls).toEqual([]);
  });

  it("falls back to the app's own scheme only when the host leaves the origin token", async () => {
    const page = await open({ origins: null });
    await page.waitForLoadState("load");
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(0);

    // The local host name resolves to the loopback address, where any process could answer:
    // without the host's list the chrome trusts only its own scheme, so nothing is drawn there.
    await page.context().route("http://orlo.localhost/**", async (route) => {
      const url = route.request().url().replace("http://orlo.localhost", session.server.origin);
      await route.fulfill({ response: await route.fetch({ url }) });
    });
    await page.goto("http://orlo.localhost/chrome-test/index.html");
    await page.waitForLoadState("load");
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(0);
  });

  it("draws nothing when only the host name differs", async () => {
    const other = fixtureUrl(session.server).replace("127.0.0.1", "localhost");
    const page = await open({}, other);
    await page.waitForLoadState("load");
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(0);
  });

  it("draws nothing inside a frame, even one on the app origin", async () => {
    const page = await open({}, fixtureUrl(session.server, "framed.html"));
    await page.waitForLoadState("load");
    const frame = page.frame({ url: /chrome-test\/index\.html$/ });
    expect(frame).not.toBeNull();
    await frame!.waitForLoadState("load");
    expect(await frame!.locator("[data-vanta-titlebar]").count()).toBe(0);
    expect(await frame!.evaluate(() => document.documentElement.hasAttribute("data-vanta-desktop"))).toBe(
      false,
    );
    // The top document is on the app origin and gets its title bar.
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(1);
  });
});

describe("the drag region", () => {
  it("starts a move drag on a press and toggles maximise on a double press", async () => {
    const page = await openMounted();
    await clearCalls(page);
    const drag = page.locator(".vanta-titlebar-drag");
    await drag.click();
    expect(await sentActions(page)).toEqual(["drag"]);

    await clearCalls(page);
    await drag.dblclick();
    await expect.poll(() => sentActions(page)).toEqual(["drag", "toggle-maximize"]);
    expect((await hostRecord(page)).pressesPrevented).toEqual([true, true]);
    await expect.poll(() => root(page, "data-vanta-maximized")).toBe("true");
  });

  it("ignores presses of other buttons", async () => {
    const page = await openMounted();
    await clearCalls(page);
    await page.locator(".vanta-titlebar-drag").click({ button: "right" });
    await page.locator(".vanta-titlebar-drag").click({ button: "middle" });
    expect(await sentActions(page)).toEqual([]);
  });
});

describe("navigation buttons", () => {
  it("do nothing to the window, disabled or enabled, and run the page's callbacks once enabled", async () => {
    const page = await openMounted();
    await clearCalls(page);
    await button(page, "Back").click({ force: true });
    expect(await sentActions(page)).toEqual([]);

    await page.evaluate(() => {
      const w = window as unknown as {
        navLog: string[];
        __VANTA_TITLEBAR__: { setNavigation(n: unknown): void };
      };
      w.navLog = [];
      w.__VANTA_TITLEBAR__.setNavigation({
        canBack: true,
        canForward: false,
        back: () => w.navLog.push("back"),
        forward: () => w.navLog.push("forward"),
      });
    });
    expect(await button(page, "Back").isDisabled()).toBe(false);
    expect(await button(page, "Forward").isDisabled()).toBe(true);
    await button(page, "Back").click();
    await button(page, "Back").dblclick();
    expect(await page.evaluate(() => (window as unknown as { navLog: string[] }).navLog)).toEqual([
      "back",
      "back",
      "back",
    ]);
    expect(await sentActions(page)).toEqual([]);
    expect((await hostRecord(page)).pressesPrevented.every((p) => p === false)).toBe(true);
  });

  it("turn non-function callbacks into no-ops", async () => {
    const page = await openMounted();
    const problems = watchProblems(page);
    await page.evaluate(() =>
      (
        window as unknown as { __VANTA_TITLEBAR__: { setNavigation(n: unknown): void } }
      ).__VANTA_TITLEBAR__.setNavigation({
        canBack: true,
        canForward: true,
        back: "not a function",
      }),
    );
    await button(page, "Back").click();
    await button(page, "Forward").click();
    expect(problems.errors).toEqual([]);
  });
});

describe("window buttons", () => {
  it("minimise and maximise send their actions, and the state relabels the maximise button", async () => {
    const page = await openMounted();
    await clearCalls(page);
    await button(page, "Minimize window").click();
    await button(page, "Maximize window").click();
    await expect.poll(() => root(page, "data-vanta-maximized")).toBe("true");
    const restore = button(page, "Restore window");
    expect(await restore.getAttribute("title")).toBe("Restore window");
    expect(await restore.locator("path").getAttribute("d")).toBe("M8 8h10v10H8zM6 15H4V4h11v2");

    await restore.click();
    await expect.poll(() => root(page, "data-vanta-maximized")).toBe("false");
    expect(await button(page, "Maximize window").locator("path").getAttribute("d")).toBe("M6 6h12v12H6z");
    expect(await sentActions(page)).toEqual(["minimize", "toggle-maximize", "toggle-maximize"]);
  });

  it("the close button only fires the close request", async () => {
    const page = await openMounted();
    await clearCalls(page);
    await button(page, "Close window").click();
    const record = await hostRecord(page);
    expect(record.closeRequests).toBe(1);
    expect(record.calls).toEqual([]);
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(1);
  });

  it("are reachable by keyboard", async () => {
    const page = await openMounted();
    await clearCalls(page);
    await button(page, "Minimize window").focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    await expect.poll(() => sentActions(page)).toEqual(["minimize", "toggle-maximize"]);
  });
});

describe("resize handles", () => {
  it("sit on the window's edges and corners and start a resize drag of their edge", async () => {
    const page = await openMounted();
    await clearCalls(page);
    const boxes: Record<string, { x: number; y: number; width: number; height: number } | null> = {};
    for (const edge of EDGES) {
      const handle = page.locator(`.vanta-window-resize-${edge}`);
      boxes[edge] = await handle.boundingBox();
      await handle.dispatchEvent("mousedown", { button: 0 });
    }
    await expect.poll(() => sentActions(page)).toEqual(EDGES.map((edge) => `resize-${edge}`));
    expect(boxes.north).toEqual({ x: 10, y: 0, width: 880, height: 5 });
    expect(boxes.south).toEqual({ x: 10, y: 595, width: 880, height: 5 });
    expect(boxes.east).toEqual({ x: 895, y: 10, width: 5, height: 580 });
    expect(boxes.west).toEqual({ x: 0, y: 10, width: 5, height: 580 });
    expect(boxes["north-west"]).toEqual({ x: 0, y: 0, width: 10, height: 10 });
    expect(boxes["south-east"]).toEqual({ x: 890, y: 590, width: 10, height: 10 });
    // A real press at the very corner lands on the corner handle, above the title bar.
    await clearCalls(page);
    await page.mouse.move(898, 2);
    await page.mouse.down();
    await page.mouse.up();
    expect(await sentActions(page)).toEqual(["resize-north-east"]);
  });

  it("are hidden while maximised, and presses on them send nothing", async () => {
    const page = await openMounted();
    await button(page, "Maximize window").click();
    await expect.poll(() => root(page, "data-vanta-maximized")).toBe("true");
    await clearCalls(page);
    for (const edge of EDGES) {
      const handle = page.locator(`.vanta-window-resize-${edge}`);
      expect(await handle.isVisible()).toBe(false);
      await handle.dispatchEvent("mousedown", { button: 0 });
    }
    expect(await sentActions(page)).toEqual([]);
    // A press where the corner handle was now reaches the title bar's close button.
    await page.mouse.click(898, 2);
    expect((await hostRecord(page)).closeRequests).toBe(1);
  });

  it("ignore presses of other buttons", async () => {
    const page = await openMounted();
    await clearCalls(page);
    await page.locator(".vanta-window-resize-south").dispatchEvent("mousedown", { button: 2 });
    expect(await sentActions(page)).toEqual([]);
  });
});

describe("failures", () => {
  it.each([
    ["rejects", "reject"],
    ["throws", "throw"],
  ] as const)(
    "shows the status text when the bridge %s, and clears it on the next answer",
    async (_n, mode) => {
      const page = await openMounted();
      await setHostMode(page, mode);
      await button(page, "Minimize window").click();
      await expect.poll(() => status(page).textContent()).toBe(UNAVAILABLE);
      expect(await status(page).isVisible()).toBe(true);

      await setHostMode(page, "ok");
      await button(page, "Minimize window").click();
      await expect.poll(() => status(page).textContent()).toBe("");
    },
  );

  it("shows the status text when there is no bridge at all", async () => {
    const page = await open({ withBridge: false });
    await page.waitForSelector("header[data-vanta-titlebar]");
    await expect.poll(() => status(page).textContent()).toBe(UNAVAILABLE);
    expect(await root(page, "data-vanta-maximized")).toBeNull();
    // Resize handles stay usable until a state is known; the close button still works.
    await button(page, "Close window").click();
    expect((await hostRecord(page)).closeRequests).toBe(1);
  });

  it.each([
    ["no value", undefined],
    ["a text", "maximized"],
    ["a non-boolean flag", { maximized: "true" }],
  ])("ignores an answer with %s", async (_n, answer) => {
    const page = await openMounted();
    await setHostMode(page, "reject");
    await button(page, "Minimize window").click();
    await expect.poll(() => status(page).textContent()).toBe(UNAVAILABLE);
    await setHostMode(page, "answer", answer);
    await button(page, "Maximize window").click();
    await expect.poll(async () => (await sentActions(page)).length).toBe(3);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    expect(await root(page, "data-vanta-maximized")).toBe("false");
    expect(await button(page, "Maximize window").count()).toBe(1);
    expect(await status(page).textContent()).toBe(UNAVAILABLE);
  });
});

describe("the state timer", () => {
  it("asks for the state once, 80 ms after the last of several resizes", async () => {
    const page = await newChromePage(session);
    await page.clock.install();
    await page.goto(fixtureUrl(session.server));
    await waitForChrome(page);
    // Stop the clock so that only runFor moves it, however slow the machine is.
    await page.clock.pauseAt(Date.now() + 60_000);
    await clearCalls(page);

    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await page.clock.runFor(50);
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await page.clock.runFor(79);
    expect(await sentActions(page)).toEqual([]);
    await page.clock.runFor(1);
    await expect.poll(() => sentActions(page)).toEqual(["state"]);
    await page.clock.runFor(500);
    expect(await sentActions(page)).toEqual(["state"]);

    // A real window resize takes the same road. Its resize event arrives with a later frame,
    // so the clock moves on until the timer it starts has fired.
    await page.setViewportSize({ width: 700, height: 500 });
    await expect
      .poll(async () => {
        await page.clock.runFor(100);
        return sentActions(page);
      })
      .toEqual(["state", "state"]);
  });
});

describe("dispose", () => {
  it("removes the title bar, the root marker, the global, the pending timer and the resize listener", async () => {
    const page = await newChromePage(session, {}, {});
    await page.clock.install();
    await page.goto(fixtureUrl(session.server));
    await waitForChrome(page);
    await clearCalls(page);

    await page.evaluate(() => {
      window.dispatchEvent(new Event("resize"));
      (window as unknown as { __VANTA_TITLEBAR__: { dispose(): void } }).__VANTA_TITLEBAR__.dispose();
    });
    expect(await page.locator("[data-vanta-titlebar]").count()).toBe(0);
    expect(await root(page, "data-vanta-desktop")).toBeNull();
    expect(await page.evaluate(() => "__VANTA_TITLEBAR__" in window)).toBe(false);
    await page.clock.runFor(200);
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await page.clock.runFor(200);
    expect(await sentActions(page)).toEqual([]);
  });
});
