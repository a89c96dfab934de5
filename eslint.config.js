// Lint gate: `npx eslint . --max-warnings 0` (in scripts/test.sh after the format check).
// Type-aware rules are limited to the ones that catch real faults (promises left
// floating or passed where a void callback is expected); the rest read syntax only,
// so the run stays around a minute on two cores.
import js from "@eslint/js";
import importX, { createNodeResolver } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// Layers, lowest first: each may import only the ones before it (and `ui` is
// shared by the React layers above `money`). `dates -> store -> notes -> money ->
// vault -> workspace`; nothing below imports `workspace`.
const LAYERS = {
  dates: ["store", "notes", "money", "ui", "vault", "workspace"],
  store: ["notes", "money", "ui", "vault", "workspace"],
  notes: ["money", "ui", "vault", "workspace"],
  money: ["ui", "vault", "workspace"],
  ui: ["vault", "workspace"],
  vault: ["workspace"],
};

const layerZones = Object.entries(LAYERS).map(([target, above]) => ({
  target: `./app/${target}`,
  from: above.map((layer) => `./app/${layer}`),
  message: `app/${target} sits below ${above.join(", ")} and must not import them.`,
}));

export default tseslint.config(
  { ignores: ["build/**", "node_modules/**", "host/**", "assets/**", "scripts/**", "**/*.d.ts"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: {
      parserOptions: {
        projectService: { allowDefaultProject: ["vitest.e2e.config.ts"] },
        tsconfigRootDir: import.meta.dirname,
      },
      globals: { ...globals.browser, ...globals.node },
    },
    plugins: { "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: {
      "@typescript-eslint/no-floating-promises": "error",
      "@typescript-eslint/no-misused-promises": ["error", { checksVoidReturn: { attributes: false } }],
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
      "import-x/no-cycle": ["error", { ignoreExternal: true }],
      "import-x/no-restricted-paths": ["error", { zones: layerZones }],
      "import-x/no-self-import": "error",
    },
  },
  {
    // The two classic hook rules. The compiler-era rules of the plugin's preset
    // (refs, set-state-in-effect, ...) judge code written for the React Compiler,
    // which this page does not use.
    files: ["app/**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: { "react-hooks/rules-of-hooks": "error", "react-hooks/exhaustive-deps": "error" },
  },
  {
    // Page results and test doubles cross `page.evaluate` as untyped JSON.
    files: ["e2e/**/*.ts", "bench/**/*.ts"],
    rules: { "@typescript-eslint/no-explicit-any": "off" },
  },
  {
    // Tests and their support build whole vaults from every family, so they may
    // reach across layers; production code may not.
    files: ["**/*.test.{ts,tsx}", "**/test-support*.ts"],
    rules: { "import-x/no-restricted-paths": "off" },
  },
  {
    // eslint-disable comments must say why on the same line.
    linterOptions: { reportUnusedDisableDirectives: "error" },
  },
);
