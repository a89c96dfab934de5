// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { landFocus, moveRegion, openLayer, regionVisitOrder, rememberFocus } from "./focus";

// jsdom lays nothing out: every element counts as drawn here.
beforeAll(() => {
  vi.spyOn(Element.prototype, "getClientRects").mockReturnValue([
    new DOMRect(0, 0, 10, 10),
  ] as unknown as DOMRectList);
});
afterAll(() => vi.restoreAllMocks());
afterEach(() => {
  document.body.innerHTML = "";
});

/** The page in miniature: a rail, a main pane with its heading, a sidebar opened from the rail. */
function page() {
  document.body.innerHTML = `
    <nav data-region="rail"><h2>Rail</h2><button>Settings</button></nav>
    <section data-region="pane-1-surface" data-main-area><h1>Groceries</h1><button>Edit</button></section>
    <aside data-region="composer"><input aria-label="Amount"></aside>`;
  const get = (selector: string) => document.querySelector<HTMLElement>(selector)!;
  return {
    settings: get("nav button"),
    amount: get("aside input"),
    rail: get("nav"),
    composer: get("aside"),
  };
}

const focused = () =>
  document.activeElement?.textContent || document.activeElement?.getAttribute("aria-label");
const rendered = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("giving the caret back", () => {
  it.each([
    { gone: "nothing but the closing layer", remove: [] as string[], lands: "Settings" },
    { gone: "the opener", remove: ["nav button"], lands: "Rail" },
    { gone: "the opener's region", remove: ["nav"], lands: "Groceries" },
  ])("when $gone is gone, goes to $lands", async ({ remove, lands }) => {
    const { settings, amount, composer } = page();
    settings.focus();
    const back = rememberFocus();
    amount.focus();
    back.restore();
    // The closing render takes what held the caret, and what else went with it.
    composer.remove();
    for (const selector of remove) document.querySelector(selector)?.remove();
    await rendered();
    expect(focused()).toBe(lands);
  });

  it("leaves a caret that was placed somewhere else before the closing render", async () => {
    const { settings, amount, composer } = page();
    settings.focus();
    const back = rememberFocus();
    amount.focus();
    back.restore();
    document.querySelector<HTMLElement>("section button")!.focus();
    composer.remove();
    await rendered();
    expect(focused()).toBe("Edit");
  });

  it("gives what was opened from inside a layer back to the layer's opener once both are gone", async () => {
    const { settings, amount, composer } = page();
    settings.focus();
    const palette = document.createElement("div");
    palette.innerHTML = `<input aria-label="Search">`;
    document.body.append(palette);
    const unmark = openLayer((element) => palette.contains(element), rememberFocus());
    palette.querySelector("input")!.focus();
    // A command run from the palette opens the composer, then the palette closes.
    const back = rememberFocus();
    palette.remove();
    unmark();
    amount.focus();
    back.restore();
    composer.remove();
    await rendered();
    expect(focused()).toBe("Settings");
  });
});

describe("landing", () => {
  it("waits until the target is drawn and no modal dialog is open", async () => {
    page();
    const dialog = document.createElement("div");
    dialog.setAttribute("aria-modal", "true");
    dialog.innerHTML = "<button>Close</button>";
    document.body.append(dialog);
    dialog.querySelector("button")!.focus();
    landFocus(() => document.querySelector<HTMLElement>("#later"));
    const later = document.createElement("button");
    later.id = "later";
    later.textContent = "Later";
    document.querySelector("section")!.append(later);
    await rendered();
    expect(focused()).toBe("Close");
    dialog.remove();
    await rendered();
    expect(focused()).toBe("Later");
  });

  it.each([
    { how: "a press anywhere", cancel: () => document.dispatchEvent(new Event("pointerdown")) },
    { how: "a newer landing", cancel: () => landFocus(() => null) },
  ])("is called off by $how", async ({ cancel }) => {
    const { settings } = page();
    settings.focus();
    landFocus(() => document.querySelector<HTMLElement>("#later"));
    cancel();
    document.querySelector("section")!.insertAdjacentHTML("beforeend", `<button id="later">Later</button>`);
    await rendered();
    expect(focused()).toBe("Settings");
  });
});

describe("region keys", () => {
  it.each([
    ["F6 from the middle", 5, 2, 1, [3, 4, 0, 1, 2]],
    ["F6 wraps from the last", 3, 2, 1, [0, 1, 2]],
    ["Shift+F6 wraps from the first", 3, 0, -1, [2, 1, 0]],
    ["F6 from no region starts at the first", 3, -1, 1, [0, 1, 2]],
    ["Shift+F6 from no region starts at the last", 3, -1, -1, [2, 1, 0]],
    ["no regions", 0, -1, 1, []],
  ] as const)("visit order: %s", (_, count, current, direction, expected) => {
    expect(regionVisitOrder(count, current, direction)).toEqual(expected);
  });

  it("F6 follows the given order, skips a region with nothing to focus and wraps", () => {
    const { settings } = page();
    document.body.insertAdjacentHTML("beforeend", `<div data-region="details"><p>Nothing here</p></div>`);
    const order = ["rail", "pane-1-surface", "details", "composer"];
    settings.focus();
    const visits = [1, 1, 1, -1].map((direction) => {
      moveRegion(order, direction as 1 | -1);
      return focused();
    });
    expect(visits).toEqual(["Edit", "Amount", "Settings", "Amount"]);
  });
});
