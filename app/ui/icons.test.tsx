// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ICON_NAMES, Icon, type IconName } from "./icons";

afterEach(cleanup);

// The names the workspace screens ask for; a missing one would render an empty svg.
const WORKSPACE_ICONS: IconName[] = [
  "gauge",
  "receipt",
  "banknote",
  "coins",
  "repeat",
  "building",
  "chart",
  "filter",
  "search",
  "sidebar",
  "more",
  "x",
  "cl",
  "cr",
  "cog",
  "keyboard",
  "panel",
  "expand",
  "ext",
  "info",
  "paperclip",
  "list",
  "history",
  "download",
  "upload",
  "lock",
  "sun",
];

describe("Icon", () => {
  it("has every icon the workspace names", () => {
    expect(ICON_NAMES).toEqual(expect.arrayContaining(WORKSPACE_ICONS));
  });

  it.each(ICON_NAMES)("draws %s as a decorative stroke on the shared grid", (name) => {
    const { container } = render(<Icon name={name} size={20} />);
    const svg = container.querySelector("svg")!;
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("stroke")).toBe("currentColor");
    expect(svg.getAttribute("stroke-width")).toBe("1.75");
    expect(svg.getAttribute("fill")).toBe("none");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.getAttribute("width")).toBe("20");
    expect(svg.childElementCount).toBeGreaterThan(0);
    // Shapes must not carry their own colour or weight, or a theme switch would miss them.
    for (const shape of svg.querySelectorAll("*")) {
      expect(shape.getAttribute("stroke")).toBeNull();
      expect(shape.getAttribute("fill")).toBeNull();
      expect(shape.getAttribute("stroke-width")).toBeNull();
    }
  });
});
