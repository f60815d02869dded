// Record services.
