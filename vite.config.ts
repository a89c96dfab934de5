import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// The page's document lives in assets/; the built files go to build/page and are
// compiled into the host executable. Names under /assets/ carry a content hash.
export default defineConfig({
  root: here("./assets"),
  base: "/",
  // brand/ and fonts/ are served at fixed paths, without hashes.
  publicDir: here("./assets/public"),
  plugins: [react()],
  build: {
    outDir: here("./build/page"),
    emptyOutDir: true,
    assetsDir: "assets",
    // No inline scripts or data: URLs: the page runs under a strict Content-Security-Policy.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
  },
  server: { fs: { allow: [here(".")] } },
  test: {
    root: here("."),
    include: ["app/**/*.test.{ts,tsx}", "bench/**/*.test.ts", "host/chrome/**/*.test.ts"],
    environment: "node",
    // The page clock follows the device's zone; the tests' fixed instants read as Ljubljana
    // days and times, whatever zone the machine running them is in.
    env: { TZ: "Europe/Ljubljana" },
  },
});
